# SPDX-License-Identifier: MIT
# The Debian package, built from the install rules:
#   cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DCSRC_BUILD_TESTS=OFF
#   cmake --build build/package
#   cpack --config build/package/CPackConfig.cmake -G DEB -B build/package/deb
# Its dependencies are read from the program's libraries (dpkg-shlibdeps,
# Debian: dpkg-dev), plus what the libraries do not name: a CJK font for
# every label, the drop-down and the pages (any of three Debian keeps), the
# certificates of the regulator's HTTPS site, and the virtual X server that
# the unattended sweep starts for itself where no display is.

set(CSRC_MAINTAINER "csrc-monitor maintainers <maintainers@csrcmonitor.org>" CACHE STRING
    "The Maintainer field of the Debian package: a name and a role address, as in \"Team <team@example.org>\"")
if(NOT CSRC_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
    message(FATAL_ERROR "CSRC_MAINTAINER must read \"Name <address>\", not \"${CSRC_MAINTAINER}\"")
endif()
# A native package: the project is its own upstream and keeps its packaging
# in its tree, so the package's version is the program's and its history is
# share/doc/csrc-monitor/changelog.gz.
set(_csrc_package_version ${PROJECT_VERSION})

# The newest entry of the package's history and the newest release of the
# metainfo must name this version, or the package would tell two stories.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/debian/changelog _csrc_newest_entry LIMIT_COUNT 1)
if(NOT _csrc_newest_entry MATCHES "^csrc-monitor \\(${_csrc_package_version}\\) ")
    message(FATAL_ERROR "data/debian/changelog opens with \"${_csrc_newest_entry}\"; "
                        "its newest entry must be for ${_csrc_package_version}")
endif()
file(READ ${PROJECT_SOURCE_DIR}/data/${CSRC_APP_ID}.metainfo.xml _csrc_metainfo)
if(NOT _csrc_metainfo MATCHES "<releases>[ \t\n]*<release version=\"${PROJECT_VERSION}\"")
    message(FATAL_ERROR "the newest release in data/${CSRC_APP_ID}.metainfo.xml must be ${PROJECT_VERSION}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME csrc-monitor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CSRC_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "watch the CSRC's enforcement-disclosure lists for entries dated today")
# The site is fixed at build time; the description says which one, so that a
# package built for another host (a mirror, a fixture site) tells itself apart.
set(CPACK_PACKAGE_DESCRIPTION
"证监会处罚信息监控: loads the enforcement-disclosure list page of the China
Securities Regulatory Commission's head office or of one of its 36 regional
bureaus, compares the date of the newest entry with today and shows an alert
when they match.
.
Site: ${CSRC_SITE_HOST}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CSRC_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# pdftotext reads the text of a decision that is only a PDF attachment.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei, ca-certificates, poppler-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xvfb")
# The group-robot recipes of --exec post with curl and build their message with jq.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "curl, jq")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)

# The Debian package, built from the install rules:
#   cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DCSRC_BUILD_TESTS=OFF
#   cmake --build build/package
#   cpack --config build/package/CPackConfig.cmake -G DEB -B build/package/deb
# Its dependencies are read from the program's libraries (dpkg-shlibdeps,
# Debian: dpkg-dev), plus what the libraries do not name: the CJK font that
# every label, the drop-down and the pages need, and the certificates of the
# regulator's HTTPS site.

set(CSRC_PACKAGE_MAINTAINER "csrc-monitor maintainers" CACHE STRING
    "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${CSRC_APP_ID})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CSRC_PACKAGE_MAINTAINER})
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
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CSRC_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, ca-certificates")
# The group-robot recipes of --exec post with curl and build their message with jq.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "curl, jq")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)

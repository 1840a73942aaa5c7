# SPDX-License-Identifier: MIT
"""The site over TLS with a certificate that nobody trusts: the engine refuses
it, so no page is shown and no alert rests on it, a notice says why; the
program stays usable."""

import os
import ssl
import subprocess
import urllib.request

import pytest

from csrc_testing import timeouts
from conftest import BEIJING, HEAD_OFFICE
from csrc_testing.fault_site import FaultSite
from csrc_testing.program import App
from csrc_testing.waits import holds_for
from notices import expect_notice

START_TIMEOUT = timeouts.START


@pytest.fixture
def certificate(tmp_path):
    """A self-signed certificate for 127.0.0.1, made now."""
    cert, key = tmp_path / "site.crt", tmp_path / "site.key"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", str(key), "-out", str(cert)], check=True, capture_output=True, timeout=60)
    return cert, key


@pytest.fixture
def tls_site(certificate, request):
    server = FaultSite(int(os.environ["CSRC_TEST_TLS_PORT"]), tls=certificate).start()
    yield server
    if getattr(request.node, "failed_call", False):
        print(f"\n{server.base_url} requests:\n{server.journal()}")
    server.stop()


@pytest.fixture
def tls_app(desktop):
    program = App(desktop, os.environ["CSRC_MONITOR_TLS_BIN"])
    yield program
    if program.proc is not None:
        program.stop()


def test_untrusted_certificate_shows_no_page_and_no_alert(tls_site, tls_app, certificate, today):
    tls_site.set_page(HEAD_OFFICE[1], dates=[today])
    tls_site.set_page(BEIJING, dates=[today])
    # A client that trusts the certificate gets the list page: the site is sound.
    trusting = ssl.create_default_context(cafile=str(certificate[0]))
    with urllib.request.urlopen(tls_site.base_url + HEAD_OFFICE[1], context=trusting, timeout=20) as answer:
        assert answer.status == 200 and b'class="zfxx-logo"' in answer.read()
    assert tls_site.page_requests() == [HEAD_OFFICE[1]]

    tls_app.start()
    expect_notice(tls_app, START_TIMEOUT, HEAD_OFFICE[0], "网站证书无效")
    window = tls_app.wait_main_window(START_TIMEOUT)
    assert tls_site.tls_failures >= 1, "the engine broke off the handshake"
    assert holds_for(lambda: not tls_app.alerts(), 3.0), "no alert on a page that was never shown"

    failures = tls_site.tls_failures
    tls_app.pick_region("北京", "click")
    assert tls_site.wait_for(lambda requests, served: tls_site.tls_failures > failures, 60)
    expect_notice(tls_app, 60, "北京", "网站证书无效")
    assert holds_for(lambda: not tls_app.alerts(), 4.0)
    assert tls_site.page_requests() == [HEAD_OFFICE[1]], "the program was served no page"

    tls_app.desktop.run(["wmctrl", "-i", "-c", hex(window["id"])], check=True)
    assert tls_app.exit_code(timeouts.EXIT) == 0

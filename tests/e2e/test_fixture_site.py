# SPDX-License-Identifier: MIT
"""The fixture site behaves like the regulator's list pages (no program involved)."""

import json
import re
import time
import urllib.error
import urllib.request

import pytest

from conftest import HEAD_OFFICE, PROGRAM


def hidden_class(script: str) -> str:
    """The class attribute that a cleanup script's selector hides: $(".a.b").hide() -> "a b"."""
    selector = re.fullmatch(r'\$\("\.([\w.-]+)"\)\.hide\(\)', script).group(1)
    return selector.replace(".", " ")


CHROME_CLASSES = [hidden_class(script) for script in PROGRAM.cleanup_scripts]


def fetch(site, path: str) -> tuple[int, str, float]:
    started = time.monotonic()
    try:
        with urllib.request.urlopen(site.base_url + path, timeout=20) as answer:
            return answer.status, answer.read().decode("utf-8"), time.monotonic() - started
    except urllib.error.HTTPError as error:
        return error.code, error.read().decode("utf-8"), time.monotonic() - started


def list_url(page: str) -> str:
    return re.search(r'data-list-url="([^"]+)"', page).group(1).replace("&amp;", "&")


def test_every_region_page_is_served(site):
    paths = [region.path for region in PROGRAM.regions]
    assert len(paths) == 37 and len(CHROME_CLASSES) == 7
    for path in paths:
        status, page, _ = fetch(site, path)
        assert status == 200, path
        assert all(f'class="{c}"' in page for c in CHROME_CLASSES), path
        assert '<script src="/js/jquery.min.js"></script>' in page
    assert site.page_requests() == paths


def test_page_loads_jquery_from_the_site(site):
    status, script, _ = fetch(site, "/js/jquery.min.js")
    assert status == 200 and script.startswith("/*! jQuery v")


def test_list_answer_carries_dates_in_order_after_its_delay(site, today):
    site.set_page(HEAD_OFFICE[1], dates=[today, "2023-10-08"], list_delay_ms=700)
    _, page, _ = fetch(site, HEAD_OFFICE[1])
    assert '<ul id="list"' in page and 'class="date"' not in page  # filled by script after load

    status, answer, took = fetch(site, list_url(page))
    assert status == 200 and took >= 0.7
    results = json.loads(answer)["data"]["results"]
    assert [r["publishedTimeStr"][:10] for r in results] == [today, "2023-10-08"]


@pytest.mark.parametrize("status", [404, 500, 503])
def test_page_status_and_delay(site, status):
    site.set_page(HEAD_OFFICE[1], status=status, page_delay_ms=300)
    got, page, took = fetch(site, HEAD_OFFICE[1] + "?x=1")
    assert got == status and took >= 0.3 and "span" not in page
    assert site.requests == [HEAD_OFFICE[1] + "?x=1"]


def test_serves_loopback_only():
    from csrc_testing.fixture_site import FixtureSite

    with pytest.raises(ValueError):
        FixtureSite(0, host="0.0.0.0")


def test_a_page_gives_its_answers_in_turn_then_its_own(site, today):
    site.set_page(HEAD_OFFICE[1], dates=[today], answers=[dict(status=429), dict(drop=True), dict(layout="empty")])
    assert fetch(site, HEAD_OFFICE[1])[0] == 429
    with pytest.raises((urllib.error.URLError, ConnectionError)):
        urllib.request.urlopen(site.base_url + HEAD_OFFICE[1], timeout=20).read()
    assert fetch(site, HEAD_OFFICE[1])[:2] == (200, "")
    for _ in range(2):
        status, page, _ = fetch(site, HEAD_OFFICE[1])
        assert status == 200 and '<ul id="list"' in page
    # Setting the page again starts its answers again.
    site.set_page(HEAD_OFFICE[1], answers=[dict(status=503)])
    assert fetch(site, HEAD_OFFICE[1])[0] == 503
    with pytest.raises(ValueError):
        site.set_page(HEAD_OFFICE[1], answers=[dict(colour="red")])


def test_a_page_with_assets_refers_to_an_image_a_font_and_a_video(site):
    site.set_page(HEAD_OFFICE[1], assets=True)
    _, page, _ = fetch(site, HEAD_OFFICE[1])
    assert all(part in page for part in ('src="/img/', 'url("/fonts/', '<video', 'src="/media/'))
    site.set_page(HEAD_OFFICE[1])
    assert "/img/" not in fetch(site, HEAD_OFFICE[1])[1]


def test_the_list_service_pages_its_list_and_refuses_the_pages_it_is_told_to(site):
    from csrc_testing.fixture_site import daily_dates

    site.set_page(HEAD_OFFICE[1], dates=daily_dates("2024-06-30", 45),
                  page_answers={2: [dict(status=403), dict(body="zero"), dict(body="truncated")]})
    first = list_url(fetch(site, HEAD_OFFICE[1])[1])
    assert first.endswith("&_pageSize=20&_template=index&page=1")

    def asked(page: int, size: int = 20) -> tuple[int, str]:
        return fetch(site, re.sub(r"_pageSize=\d+&_template=index&page=1$",
                                  f"_pageSize={size}&_template=index&page={page}", first))[:2]

    pages = {}
    for page in (1, 3, 4):
        status, answer = asked(page)
        data = json.loads(answer)["data"]
        assert status == 200 and data["total"] == 45
        pages[page] = [r["publishedTimeStr"][:10] for r in data["results"]]
    assert [len(pages[n]) for n in (1, 3, 4)] == [20, 5, 0]
    assert pages[1][0] == "2024-06-30" and pages[3][-1] == daily_dates("2024-06-30", 45)[-1]
    assert len(json.loads(asked(1, size=50)[1])["data"]["results"]) == 20, "a page holds 20 at most"
    # Page 2's first three requests are refused, each its own way; then it is served.
    assert asked(2)[0] == 403
    assert json.loads(asked(2)[1])["data"] == {"results": [], "total": 0}
    with pytest.raises(ValueError):
        json.loads(asked(2)[1])
    status, answer = asked(2)
    assert status == 200 and len(json.loads(answer)["data"]["results"]) == 20
    times = [at for at, _ in site.list_requests()]
    assert len(times) == 8 and times == sorted(times)
    with pytest.raises(ValueError):
        site.set_page(HEAD_OFFICE[1], page_answers={2: [dict(body="xml")]})


DECISION = "当事人：甲乙科技股份有限公司。\n我会决定：对甲乙科技股份有限公司罚款60万元。"


@pytest.mark.parametrize("template, shows", [
    ("head", ['<div class="xxgk-table">', "<td>〔2026〕7号</td>", 'class="fwrq" value="1765332000000"']),
    ("bureau", ['<div class="info">日期：2025-12-10 来源：本局</div>']),
])
def test_an_entrys_link_serves_its_detail_page_in_the_head_offices_template_or_a_bureaus(site, template, shows):
    path = "/shanghai/c104515/c7654321/content.shtml"
    site.set_detail(path, text=DECISION, number="〔2026〕7号", date="2025-12-10", template=template,
                    attachments=[{"name": "决定书.pdf", "url": "/files/a.pdf"}])
    status, page, _ = fetch(site, path)
    assert status == 200
    for markup in shows + ['<div class="detail-news"><p>当事人：甲乙科技股份有限公司。</p><p>我会决定：',
                           '<div id="files"><p><a href="/files/a.pdf">决定书.pdf</a></p></div>']:
        assert markup in page


def test_a_detail_page_gives_its_answers_in_turn_and_an_attachment_alone_sits_in_its_body(site):
    path = "/csrc/c101928/c7000001/content.shtml"
    site.set_detail(path, attachments=[{"name": "处罚决定书.pdf", "url": "/files/b.pdf"}], attachments_inline=True,
                    answers=[{"status": 404}])
    assert fetch(site, path)[0] == 404
    status, page, _ = fetch(site, path)
    assert status == 200
    assert '<div class="detail-news"><p><a href="/files/b.pdf">处罚决定书.pdf</a></p></div>' in page
    assert 'id="files"' not in page
    assert [p for _, p in site.detail_requests()] == [path, path]
    assert fetch(site, "/csrc/c101928/c7000002/content.shtml")[0] == 404


def test_the_list_services_rows_carry_the_decision_texts_their_entries_set(site):
    site.set_page(HEAD_OFFICE[1], entries=[{"date": "2026-12-10", "title": "甲", "content": DECISION},
                                           {"date": "2026-12-09", "title": "乙", "content_html": "<p>正文</p>"},
                                           {"date": "2026-12-08", "title": "丙"}])
    rows = json.loads(fetch(site, list_url(fetch(site, HEAD_OFFICE[1])[1]))[1])["data"]["results"]
    assert [(row.get("content"), row.get("contentHtml")) for row in rows] == [
        (DECISION, None), (None, "<p>正文</p>"), (None, None)]

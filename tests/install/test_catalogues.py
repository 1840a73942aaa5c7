# SPDX-License-Identifier: MIT
"""Each catalogue of po/ translates every text the program marks for translation, keeps
none it no longer has, and keeps the values each message is filled in with.

    python3 -m pytest test_catalogues.py
"""

import subprocess

import pytest

from catalogues import CATALOGUES, extract, messages, placeholders


@pytest.fixture(scope="module")
def template(tmp_path_factory):
    return extract(tmp_path_factory.mktemp("template"))


def test_there_is_a_chinese_catalogue():
    assert "zh_CN" in [c.stem for c in CATALOGUES]


@pytest.mark.parametrize("catalogue", CATALOGUES, ids=[c.stem for c in CATALOGUES])
def test_catalogue_translates_exactly_the_programs_texts(template, catalogue):
    marked = set(messages(template))
    translated = messages(catalogue)
    assert len(marked) > 40, "the template reads the program's marked texts"
    assert not marked - set(translated), f"{catalogue.name} lacks {sorted(marked - set(translated))}"
    assert not set(translated) - marked, f"{catalogue.name} keeps texts the program no longer has: " \
        f"{sorted(set(translated) - marked)}"
    assert [text for text, translation in translated.items() if not translation] == []
    # gettext's own reading agrees.
    done = subprocess.run(["msgcmp", str(catalogue), str(template)], capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr


@pytest.mark.parametrize("catalogue", CATALOGUES, ids=[c.stem for c in CATALOGUES])
def test_each_translation_keeps_the_values_and_the_line_ends(catalogue):
    for text, translation in messages(catalogue).items():
        assert placeholders(translation) == placeholders(text), text
        assert translation.endswith("\n") == text.endswith("\n"), text

"""The installed package: its docstrings' examples run as shown, and its version is VERSION's."""

import doctest

import pytest

import mslabel
from mslabel import _image, _labeling, _png


@pytest.mark.parametrize("module", [_labeling, _image, _png], ids=lambda m: m.__name__)
def test_docstring_examples(module):
    result = doctest.testmod(module, optionflags=doctest.NORMALIZE_WHITESPACE)
    assert result.attempted > 0 and result.failed == 0


def test_every_public_function_has_an_example():
    for name in mslabel.__all__:
        item = getattr(mslabel, name)
        if callable(item) and not isinstance(item, type):
            assert ">>>" in (item.__doc__ or ""), name


def test_the_version_is_that_of_VERSION():
    from importlib.metadata import version
    from pathlib import Path

    wanted = (Path(__file__).resolve().parents[2] / "VERSION").read_text().strip()
    assert mslabel.__version__ == version("mslabel") == wanted

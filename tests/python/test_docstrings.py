"""The examples in the docstrings of the installed package run and print what they show."""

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

"""The README's first Python example and examples/*.py, each run as it stands in a folder of
its own: they finish, print what the README says they print, and write their pictures."""

import re
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]


def first_python_block():
    text = (ROOT / "README.md").read_text()
    match = re.search(r"^```python\n(.*?)^```$", text, re.S | re.M)
    assert match, "README.md has no python block"
    return match.group(1)


def run(args, cwd):
    done = subprocess.run([sys.executable, *args], cwd=cwd, capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_readme_first_example(tmp_path):
    out = run(["-c", first_python_block()], tmp_path)
    readme = (ROOT / "README.md").read_text()
    printed = re.search(r"It prints \(numpy.*?\n\n    (energy .*?)\n", readme, re.S).group(1)
    assert out.strip() == printed
    assert (tmp_path / "first_example.png").read_bytes()[:4] == b"\x89PNG"


@pytest.mark.parametrize("example, lines, picture", [
    ("stereo_example.py", [r"^multiscale +(\d+\.\d+)% "], "stereo_example.png"),
    ("denoising_example.py", [r"^multiscale +(\d+\.\d+) "], "denoising_example.png"),
    ("segmentation_example.py", [r"^multiscale: +(\d+\.\d+)% right"], "segmentation_example.png"),
    ("multiscale_demo.py", [r"^\| \(c\) multiscale .*\| +(\d+\.\d+)% \|"], "multiscale_demo.png"),
])
def test_example_runs(tmp_path, example, lines, picture):
    out = run([str(ROOT / "examples" / example), str(tmp_path)], tmp_path)
    for pattern in lines:
        assert re.search(pattern, out, re.M), out
    assert (tmp_path / picture).read_bytes()[:4] == b"\x89PNG"

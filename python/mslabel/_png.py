"""A PNG writer for the examples' pictures, with nothing beyond numpy and the standard
library (MATLAB and Octave have imwrite; a Python user may have no imaging package)."""

from __future__ import annotations

import struct
import zlib
from typing import Any

import numpy as np


def write_png(path: Any, img: Any) -> None:
    """Write a grey (rows, cols) or colour (rows, cols, 3) image of values in [0, 1] as an
    8-bit PNG file (values outside are clipped).

    Examples
    --------
    >>> import numpy as np, mslabel, tempfile, os
    >>> path = os.path.join(tempfile.mkdtemp(), "ramp.png")
    >>> mslabel.write_png(path, np.linspace(0, 1, 12).reshape(3, 4))
    >>> open(path, "rb").read(8) == b"\\x89PNG\\r\\n\\x1a\\n"
    True
    """
    a = np.asarray(img, dtype=np.float64)
    if a.ndim not in (2, 3) or (a.ndim == 3 and a.shape[2] != 3) or a.size == 0:
        raise ValueError(f"img must be a non-empty (rows, cols) or (rows, cols, 3) image; got shape {a.shape}")
    pixels = np.round(np.clip(np.nan_to_num(a), 0, 1) * 255).astype(np.uint8)
    rows, cols = pixels.shape[:2]
    raw = b"".join(b"\x00" + pixels[r].tobytes() for r in range(rows))

    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", cols, rows, 8, 0 if a.ndim == 2 else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))

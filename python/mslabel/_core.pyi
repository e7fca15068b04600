# The native module's functions, as the package's Python code calls them (python/src/core_module.cpp).
from typing import Any, Callable, Dict, List, Optional, Tuple

import numpy as np
import numpy.typing as npt

__version__: str
UNLIMITED: int

def run(
    U: npt.NDArray[np.float64],
    V: Optional[npt.NDArray[np.float64]],
    indptr: npt.NDArray[np.int64],
    indices: npt.NDArray[np.int64],
    data: npt.NDArray[np.float64],
    init: Optional[npt.NDArray[np.int64]],
    order: Optional[npt.NDArray[np.int64]],
    options: Dict[str, Any],
    icm: bool,
    max_sweeps: int,
    progress: Optional[Callable[[Tuple[Any, ...]], Any]],
    keep_orders: bool,
) -> Tuple[
    npt.NDArray[np.int64],
    Tuple[float, float, int],
    List[Tuple[Any, ...]],
    npt.NDArray[np.float64],
    Tuple[float, ...],
    List[Tuple[int, int, int, int]],
    Optional[npt.NDArray[np.int64]],
    bool,
]: ...
def energy(
    U: npt.NDArray[np.float64],
    V: Optional[npt.NDArray[np.float64]],
    indptr: npt.NDArray[np.int64],
    indices: npt.NDArray[np.int64],
    data: npt.NDArray[np.float64],
    labels: npt.NDArray[np.int64],
) -> Tuple[float, float, float]: ...
def coupling_fault(
    indptr: npt.NDArray[np.int64],
    indices: npt.NDArray[np.int64],
    data: npt.NDArray[np.float64],
    n: int,
) -> Optional[Tuple[str, int, int]]: ...
def exp(x: npt.NDArray[np.float64]) -> npt.NDArray[np.float64]: ...

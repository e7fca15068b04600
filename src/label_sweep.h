// The steps that both label sweeps share: turning a neighbour's current label into the
// index of a cost entry, and choosing the label of least cost.
#ifndef MSLABEL_LABEL_SWEEP_H
#define MSLABEL_LABEL_SWEEP_H

#include "mslabel_host.h"

namespace mslabel {

// Index (label - 1) of a neighbour's current label x among L labels. A fractional label
// acts as its whole part. Labels below 1, NaN, and labels of L + 1 or more (infinity
// included) name no label: the neighbour is passed over, and the result is false.
inline bool neighbour_label_index(double x, Size labelCount, Size& index) {
    Size label = 0;
    if (!(x >= 1.0) || !truncate_to_size(x, label) || label > labelCount) return false;
    index = label - 1;
    return true;
}

// The label (counted from 1) of least cost among cost[0 .. L-1]. A later cost replaces the
// best only when strictly smaller in an ordered comparison, so a tie goes to the lowest
// label and a NaN cost is never chosen, except that a NaN cost of label 1 keeps label 1.
// With no labels at all (L = 0) the choice stays at label 1 and no cost is read.
inline double least_cost_label(const double* cost, Size labelCount) {
    if (labelCount == 0) return 1.0;
    double best = cost[0];
    Size bestIndex = 0;
    for (Size a = 1; a < labelCount; ++a) {
        if (best > cost[a]) {
            best = cost[a];
            bestIndex = a;
        }
    }
    return static_cast<double>(bestIndex + 1);
}

}  // namespace mslabel

#endif

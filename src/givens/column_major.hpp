#pragma once
// Dense matrices are stored column by column with an explicit leading
// dimension: element (i, j), counted from 1, is at data[(j-1)*ld + (i-1)].
// The constraint matrix is stored transposed: amat(i, j) is the coefficient
// of variable i in constraint j, so each constraint is one contiguous column.

#include <cstddef>

namespace talvore {

template <class T>
struct ColumnMajorView {
  T* data = nullptr;
  int ld = 0;  ///< leading dimension: the storage's row count

  T& operator()(int i, int j) const {
    return data[static_cast<std::ptrdiff_t>(j - 1) * ld + (i - 1)];
  }
  /// A read-only view of the same storage.
  operator ColumnMajorView<const T>() const { return {data, ld}; }
  /// Column j as a pointer to its first element.
  T* column(int j) const { return data + static_cast<std::ptrdiff_t>(j - 1) * ld; }
};

using MatrixView = ColumnMajorView<double>;
using ConstMatrixView = ColumnMajorView<const double>;

}  // namespace talvore

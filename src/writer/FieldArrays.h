// A multi-valued numeric field's scalars as a borrowed array (three floats per MFVec3f
// element, one integer per MFInt32 element, ...), for the writers that take plain arrays.
#pragma once
#include <cstddef>
#include <span>

namespace vr2tarn {
using namespace orrery;

template <typename Field>
std::span<const typename Field::ScalarType> scalarsOf(const Field& field)
{
    const std::size_t count = field.size() * static_cast<std::size_t>(Field::kScalarsPerElement);
    return {field.get(), count};
}

}  // namespace vr2tarn

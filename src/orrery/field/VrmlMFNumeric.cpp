#include "orrery/field/VrmlMFNumeric.h"

#include <cstdint>
#include <ostream>

#include "orrery/field/FieldText.h"

namespace orrery {

template <class Scalar, int K>
std::ostream& VrmlMFNumeric<Scalar, K>::print(std::ostream& out) const
{
    const size_t n = size();
    const Scalar* scalar = get();
    // The whole list goes out through one small buffer per element: a list of a million
    // coordinates costs a million stream writes, not six million.
    char buf[K * (kNumberTextMax + 1) + 2];
    auto writeElement = [&](const char* tail) {
        char* end = buf;
        for (int k = 0; k < K; ++k) {
            if (k > 0) *end++ = ' ';
            end = formatNumber(end, *scalar++);
        }
        while (*tail) *end++ = *tail++;
        out.write(buf, end - buf);
    };

    if (n == 1) {
        writeElement("");
        return out;
    }
    out.put('[');
    for (size_t i = 0; i < n; ++i) writeElement(i + 1 < n ? ", " : " ");
    return out.put(']');
}

template class VrmlMFNumeric<float, 1>;
template class VrmlMFNumeric<float, 2>;
template class VrmlMFNumeric<float, 3>;
template class VrmlMFNumeric<float, 4>;
template class VrmlMFNumeric<int32_t, 1>;

}  // namespace orrery

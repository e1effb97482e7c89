#include "orrery/field/FieldText.h"

#include <charconv>
#include <ostream>

namespace orrery {

char* formatNumber(char* buf, double value)
{
    // Default stream formatting is "%g" with precision 6, which std::to_chars reproduces
    // exactly for finite values; its texts for infinities and NaN ("inf", "-nan", ...) are the
    // ones printf writes as well.
    return std::to_chars(buf, buf + kNumberTextMax, value, std::chars_format::general, 6).ptr;
}

char* formatNumber(char* buf, int32_t value)
{
    return std::to_chars(buf, buf + kNumberTextMax, value).ptr;
}

std::ostream& writeNumber(std::ostream& out, double value)
{
    char buf[kNumberTextMax];
    return out.write(buf, formatNumber(buf, value) - buf);
}

std::ostream& writeNumber(std::ostream& out, int32_t value)
{
    char buf[kNumberTextMax];
    return out.write(buf, formatNumber(buf, value) - buf);
}

std::ostream& writeQuoted(std::ostream& out, std::string_view text)
{
    out.put('"');
    size_t plainStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '"' && c != '\\') continue;
        out.write(text.data() + plainStart, static_cast<std::streamsize>(i - plainStart));
        out.put('\\');
        plainStart = i;  // the special byte itself goes out with the next plain run
    }
    out.write(text.data() + plainStart, static_cast<std::streamsize>(text.size() - plainStart));
    return out.put('"');
}

}  // namespace orrery

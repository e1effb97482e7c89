/*
 * Goes through the urls in order and stops at the first that is not a file url, or that names a
 * regular file this process may read.
 */
#include "writer/ImageFileCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "orrery/node/Doc.h"

namespace vr2tarn {
using namespace orrery;

bool imageFileFound(const VrmlMFString& urls, const char* relativeTo)
{
    const Doc base(relativeTo, nullptr);
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const char* url = urls.get(i);
        if (url == nullptr || *url == '\0') continue;
        Doc image(url, &base);
        if (image.schemeWord() != "file") return true;
        std::string name;
        if (!image.localFileName(name)) continue;
        struct stat info {};
        if (::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(name.c_str(), R_OK) == 0)
            return true;
    }
    // An empty list, or one with only null or empty urls, ends here too.
    return false;
}

}  // namespace vr2tarn

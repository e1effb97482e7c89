/// A node's DEF name in sixteen bytes. Names of up to 15 characters, nearly all of them, lie
/// in place; longer ones on the heap. A large world holds hundreds of thousands of nodes, most
/// unnamed or short-named, and a std::string would take twice the room in each.
#pragma once
#include <cstddef>
#include <cstring>

namespace orrery {

class NodeName {
public:
    NodeName() { clearInPlace(); }
    ~NodeName() { freeHeap(); }
    NodeName(const NodeName&) = delete;
    NodeName& operator=(const NodeName&) = delete;

    /// The name, "" when there is none.
    const char* c_str() const { return onHeap() ? heapText() : bytes_; }
    bool empty() const { return c_str()[0] == '\0'; }
    bool equals(const char* text) const { return std::strcmp(c_str(), text != nullptr ? text : "") == 0; }

    /// Copies the text (null or "" leaves no name); `text` may be this name's own.
    void assign(const char* text)
    {
        const std::size_t length = text != nullptr ? std::strlen(text) : 0;
        if (length < kInPlace) {
            char copy[kInPlace];
            std::memcpy(copy, text != nullptr ? text : "", length + 1);
            freeHeap();
            std::memcpy(bytes_, copy, length + 1);
            bytes_[kInPlace] = kInPlaceMark;
            return;
        }
        char* stored = new char[length + 1];
        std::memcpy(stored, text, length + 1);
        freeHeap();
        std::memcpy(bytes_, &stored, sizeof stored);
        bytes_[kInPlace] = kOnHeapMark;
    }
    void clear()
    {
        freeHeap();
        clearInPlace();
    }

private:
    // bytes_[kInPlace] tells where the text is; the in-place text ends before it.
    static constexpr std::size_t kInPlace = 15;
    static constexpr char kInPlaceMark = 0;
    static constexpr char kOnHeapMark = 1;

    bool onHeap() const { return bytes_[kInPlace] == kOnHeapMark; }
    char* heapText() const
    {
        char* text;
        std::memcpy(&text, bytes_, sizeof text);
        return text;
    }
    void freeHeap()
    {
        if (onHeap()) delete[] heapText();
    }
    void clearInPlace()
    {
        bytes_[0] = '\0';
        bytes_[kInPlace] = kInPlaceMark;
    }

    char bytes_[kInPlace + 1];
};

}  // namespace orrery

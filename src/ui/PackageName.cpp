#include "ui/PackageName.h"

namespace rb::ui {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsStorePackageName(std::string_view name) {
    bool partStart = true;  // the next character begins a part
    for (char c : name) {
        if (partStart) {
            if (!IsAsciiLetter(c)) return false;
            partStart = false;
        } else if (c == '.') {
            partStart = true;
        } else if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') {
            return false;
        }
    }
    return !partStart;  // also refuses the empty name and a trailing dot
}

}  // namespace rb::ui

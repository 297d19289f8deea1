/*
 * Gives each object a process-wide number, starting at 1, and turns runtime type names into bare
 * class names.
 */
#include "platform/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <typeinfo>

namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++) {}
Object::~Object() = default;

std::string BareTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    // __cxa_demangle allocates with malloc; name already holds a copy, and freeing null does
    // nothing.
    std::free(demangled);
    // Drop template arguments' scopes only from the outer name: "a::b::Foo<x::Y>" -> "Foo<x::Y>".
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        // In the example above cut moves to 3, then 6; x:: lies at depth 1 and is passed over.
        if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
    }
    return name.substr(cut);
}

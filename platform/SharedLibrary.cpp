/*
 * Opens a library and looks up its symbols, keeping the message of the latest failure; after a
 * failed open, lookups return null and leave that first reason in place.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

SharedLibrary::SharedLibrary(const char* soname, std::string what) : what_(std::move(what)) {
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        why_ = what_ + " cannot be loaded: " + (why ? why : soname);
    }
}

void* SharedLibrary::Symbol(const char* name) {
    if (!handle_) return nullptr;
    void* symbol = ::dlsym(handle_, name);
    if (!symbol) why_ = what_ + " has no " + name;
    return symbol;
}

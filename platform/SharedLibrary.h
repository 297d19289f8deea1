#pragma once

#include <string>

// A shared library opened by name at run time, its functions bound one by one. It is never
// closed: what it hands out may be used until the process ends.
class SharedLibrary {
  public:
    // `what` names the library in messages ("libcurl").
    SharedLibrary(const char* soname, std::string what);

    bool IsOpen() const { return handle_ != nullptr; }

    // Sets `slot` to the function `name`; false (and `why`) when the library lacks it.
    template <typename F>
    bool Bind(const char* name, F* slot) {
        void* symbol = Symbol(name);
        *slot = reinterpret_cast<F>(symbol);
        return symbol != nullptr;
    }

    // Why the library could not be opened or a function bound.
    const std::string& why() const { return why_; }

  private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string what_;
    std::string why_;
};

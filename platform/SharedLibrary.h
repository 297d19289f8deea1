#pragma once

#include <mutex>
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

    // A table of the library's functions, opened and bound by `bindAll(lib, table)` on the
    // first call from any thread (a second caller waits for the first); nullptr, with *error
    // saying why, when the library or one of them is missing. Each table type is loaded once.
    template <typename Table, typename BindAll>
    static const Table* LoadOnce(const char* soname, const char* what, BindAll bindAll,
                                 std::string* error) {
        static Loaded<Table> state;
        std::call_once(state.once, [&] {
            SharedLibrary lib(soname, what);
            if (bindAll(lib, state.table))
                state.loaded = &state.table;
            else
                state.why = lib.why();
        });
        if (!state.loaded && error) *error = state.why;
        return state.loaded;
    }

  private:
    template <typename Table>
    struct Loaded {
        std::once_flag once;
        Table table{};
        const Table* loaded = nullptr;
        std::string why;
    };

    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string what_;
    std::string why_;
};

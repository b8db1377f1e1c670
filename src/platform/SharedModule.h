// A run-time loaded shared library that owns its dlopen handle.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace slidecaster {

class SharedModule {
public:
    // Loads the library; on failure returns an empty module and puts dlerror()'s text in *error.
    static SharedModule Open(const std::filesystem::path& path, std::string* error = nullptr);

    SharedModule() = default;
    explicit operator bool() const { return handle_ != nullptr; }

    // The entry point `name`, or null with dlerror()'s text in *error.
    void* Symbol(const char* name, std::string* error = nullptr) const;

    template <class Function> Function* Entry(const char* name, std::string* error = nullptr) const
    {
        return reinterpret_cast<Function*>(Symbol(name, error));
    }

private:
    struct Closer {
        void operator()(void* handle) const;
    };
    std::unique_ptr<void, Closer> handle_;
};

} // namespace slidecaster

// A run-time loaded shared library that owns its dlopen handle.
#include "platform/SharedModule.h"

#include <dlfcn.h>

namespace slidecaster {

void SharedModule::Closer::operator()(void* handle) const
{
    if (handle)
        dlclose(handle);
}

SharedModule SharedModule::Open(const std::filesystem::path& path, std::string* error)
{
    SharedModule module;
    dlerror();
    // Once loaded, a module stays for the life of the process: the encoder and audio modules pull in
    // FFmpeg's whole tree of libraries, and loading it again for every video costs tenths of a second.
    module.handle_.reset(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    if (!module.handle_ && error) {
        const char* text = dlerror();
        *error = text ? text : "cannot load " + path.string();
    }
    return module;
}

void* SharedModule::Symbol(const char* name, std::string* error) const
{
    if (!handle_) {
        if (error)
            *error = "module not loaded";
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(handle_.get(), name);
    if (!symbol && error) {
        const char* text = dlerror();
        *error = text ? text : std::string("missing entry point ") + name;
    }
    return symbol;
}

} // namespace slidecaster

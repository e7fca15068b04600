#include "loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace standin {

Module::Module(const std::string& path) : path_(path) {
    // The module stays loaded for the life of the process: unloading it would lose the
    // stacks of AddressSanitizer's leak reports.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    void* symbol = dlvsym(handle, "mexFunction", "MEX");
    if (!symbol) throw std::runtime_error(path + " has no mexFunction under version MEX");
    entry_ = reinterpret_cast<EntryPoint>(symbol);
}

CallResult Module::call(int outputCount, const std::vector<const mxArray*>& args) const {
    std::vector<Array> before;
    before.reserve(args.size());
    for (const mxArray* a : args) before.emplace_back(a ? duplicate(a) : nullptr);

    // At least one slot, as the host always passes one for the result of a plain statement.
    std::vector<mxArray*> slots(static_cast<std::size_t>(std::max(outputCount, 1)), nullptr);
    std::vector<const mxArray*> argv(args);

    CallResult result;
    begin_recording();
    try {
        entry_(outputCount, slots.data(), static_cast<int>(argv.size()), argv.data());
    } catch (const HostError& e) {
        result.error = ErrorReport{e.identifier(), e.message()};
    } catch (const std::bad_alloc&) {
        result.outOfMemory = true;
    }
    result.activity = recorded_activity();
    std::vector<mxArray*> created = end_recording();

    // Hand back the outputs of a call that succeeded; free everything else it created.
    if (result.ok()) {
        for (int i = 0; i < outputCount; ++i) {
            mxArray* out = slots[static_cast<std::size_t>(i)];
            auto made = std::find(created.begin(), created.end(), out);
            if (out && made == created.end()) {
                result.foreignOutput = true;
                out = nullptr;
            } else if (out) {
                created.erase(made);
            }
            result.outputs.emplace_back(out);
        }
    }
    for (mxArray* a : created) mxDestroyArray(a);

    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] && !identical(args[i], before[i].get())) result.argumentChanged = true;
    }
    return result;
}

}  // namespace standin

#pragma once
// The one registered instance of a data module, behind its get/has/set
// functions (dmBazaFB(), hasDmBazaFB(), setDmBazaFB()...).

#include <stdexcept>

namespace core {

template <class T> class ModuleInstance {
public:
    // missing: the text of the error raised when the module is asked for before it exists.
    explicit constexpr ModuleInstance(const char* missing) : missing_(missing) {}

    T& get() const {
        if (!instance_) throw std::logic_error(missing_);
        return *instance_;
    }
    bool has() const { return instance_ != nullptr; }
    void set(T* instance) { instance_ = instance; }
    // Registers the module unless another one is registered.
    void claim(T* instance) {
        if (!instance_) instance_ = instance;
    }
    // Unregisters the module if it is the registered one.
    void release(const T* instance) {
        if (instance_ == instance) instance_ = nullptr;
    }

private:
    T* instance_ = nullptr;
    const char* missing_;
};

} // namespace core

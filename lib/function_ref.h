// A callable passed for the length of one call without being copied or
// owned: a plain function or a lambda that holds the caller's state by
// reference. The transforms take their kernels this way, so that a kernel
// reads the run's layers from the lambda's capture instead of from state
// set aside for it.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace qv {

template <typename SIGNATURE>
class FunctionRef;

// Refers to (never copies) the callable it is made from: a lambda must
// outlive the FunctionRef, which holds for a parameter made from an argument
// of the same call. A plain function is held by its address, so it may be
// kept. An empty one (made from nullptr) is false and must not be called.
template <typename R, typename... A>
class FunctionRef<R(A...)> {
public:
    FunctionRef() = default;
    FunctionRef(std::nullptr_t) {}
    FunctionRef(R (*F)(A...)) {
        if (F) {
            target_.fn = F;
            call_ = [](Target t, A... a) -> R { return t.fn(std::forward<A>(a)...); };
        }
    }
    // A lambda without captures is held as the plain function it converts
    // to, so that it too may be kept.
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, A...>)
    FunctionRef(F&& f) {
        if constexpr (std::is_convertible_v<F&&, R (*)(A...)>) {
            *this = FunctionRef(static_cast<R (*)(A...)>(f));
        } else {
            target_.obj = const_cast<void*>(static_cast<const void*>(std::addressof(f)));
            call_ = [](Target t, A... a) -> R {
                return (*static_cast<std::remove_reference_t<F>*>(t.obj))(std::forward<A>(a)...);
            };
        }
    }

    R operator()(A... a) const { return call_(target_, std::forward<A>(a)...); }
    explicit operator bool() const { return call_ != nullptr; }

private:
    union Target {
        void* obj = nullptr;
        R (*fn)(A...);
    };
    Target target_;
    R (*call_)(Target, A...) = nullptr;
};

}  // namespace qv

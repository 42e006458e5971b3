#pragma once
// The host's asynchronous task library: apartments that run posted tasks,
// futures of their results and continuations chained onto them.
//
// The main single-threaded apartment runs its tasks on the GUI thread's
// event loop, one after another in posting order. A thread that runs an
// event loop has an apartment of its own (currentApartment); the default
// multi-threaded apartment runs tasks on worker threads. A continuation runs
// on the apartment it names once the future it is chained to is ready.
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(_WIN32)
#define KASYNC_EXPORT __declspec(dllexport)
#else
#define KASYNC_EXPORT __attribute__((visibility("default")))
#endif

namespace kasync {

class KASYNC_EXPORT Apartment
{
public:
    virtual ~Apartment();
    virtual void post(std::function<void()> task) = 0;
};

// Null when the host has no main apartment (kasynccontrol.h).
KASYNC_EXPORT Apartment *mainApartment();
// The calling thread's apartment; null on a thread without an event loop.
KASYNC_EXPORT Apartment *currentApartment();
KASYNC_EXPORT Apartment *defaultMultiThreadedApartment();

template <class T> class Future
{
    struct State
    {
        std::mutex mutex;
        bool ready = false;
        T value{};
        std::vector<std::function<void(const T &)>> continuations;
    };

public:
    Future() : m_state(std::make_shared<State>()) {}

    bool isReady() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->ready;
    }
    void setValue(T value) const
    {
        std::vector<std::function<void(const T &)>> run;
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            if (m_state->ready)
                return;
            m_state->value = std::move(value);
            m_state->ready = true;
            run.swap(m_state->continuations);
        }
        for (auto &c : run)
            c(m_state->value);
    }
    // f(const T&) runs on the apartment once the value is there.
    template <class F> auto then(Apartment *apartment, F f) const -> Future<std::invoke_result_t<F, const T &>>
    {
        using R = std::invoke_result_t<F, const T &>;
        Future<R> next;
        auto step = [apartment, f, next](const T &value) mutable {
            T copy = value;
            apartment->post([f, next, copy]() mutable {
                if constexpr (std::is_void_v<R>) {
                    f(copy);
                } else {
                    next.setValue(f(copy));
                }
            });
        };
        bool now = false;
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            if (m_state->ready)
                now = true;
            else
                m_state->continuations.push_back(step);
        }
        if (now)
            step(m_state->value);
        return next;
    }

private:
    std::shared_ptr<State> m_state;
};

// Futures of continuations that give nothing.
template <> class Future<void>
{
};

// Runs f on the apartment; the future holds what it returns.
template <class F> auto post(Apartment *apartment, F f) -> Future<std::invoke_result_t<F>>
{
    using R = std::invoke_result_t<F>;
    Future<R> result;
    apartment->post([f, result]() mutable { result.setValue(f()); });
    return result;
}

} // namespace kasync

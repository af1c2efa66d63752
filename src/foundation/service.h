#pragma once

#include "foundation/contract.h"

#include <type_traits>

// The object Service<Interface>::get() answers with until a provider registers. By default a
// default-constructed Interface; an abstract interface (a role whose operations are all pure
// virtual) names its null object, a small class that answers "nothing", beside its
// declaration:
//
//     template<> struct ServiceDefault<EditorMainWindow> { using type = NullEditorMainWindow; };
//
// The specialisation must be visible wherever Service<Interface> is used, so it lives in the
// interface's own header.
template<typename Interface>
struct ServiceDefault
{
    using type = Interface;
};

// One way for a lower layer to use a service of a higher one. The lower layer declares the
// service as a class whose default-constructed object is the safe default (it answers
// "nothing", "not found" or does nothing), or as an abstract role with a null object named by
// ServiceDefault above; the higher layer derives from it and registers its
// object at start-up (startup/environmentstartup.cpp), and withdraws it at stop. Tests
// register fakes with a Service<T>::Registration, which restores what was there before when it
// goes out of scope.
//
//     struct Punctuation { virtual ~Punctuation() = default;
//                          virtual bool typographic() const { return false; } };
//     Service<Punctuation>::get().typographic();      // the default until registered
//
// Registered objects are not owned and must outlive their registration. Everything happens on
// the GUI thread.
template<typename Interface>
class Service
{
public:
    // The registered object, else the default one: never null.
    static Interface &get()
    {
        Interface *provider = slot();
        return provider ? *provider : defaultProvider();
    }
    // The registered object or null, for callers that turn a feature off without one.
    static Interface *registered() { return slot(); }
    // The registered object, for callers that cannot work without one: a missing provider is a
    // failed contract (a trace, and fatal in the sanitizer build); the default then stands in.
    static Interface &required(const char *what)
    {
        if (!slot())
            ambrelContractFailed("service not registered", what, __FILE__, __LINE__);
        return get();
    }
    // Registers provider (null withdraws the registration).
    static void set(Interface *provider) { slot() = provider; }
    static void reset() { slot() = nullptr; }

    // Registers a provider for the life of this object, then restores the previous one.
    class Registration
    {
    public:
        explicit Registration(Interface *provider)
            : m_previous(slot())
        {
            slot() = provider;
        }
        ~Registration() { slot() = m_previous; }
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;

    private:
        Interface *m_previous;
    };

private:
    static Interface *&slot()
    {
        static Interface *provider = nullptr;
        return provider;
    }
    static Interface &defaultProvider()
    {
        using Fallback = typename ServiceDefault<Interface>::type;
        static_assert(std::is_base_of<Interface, Fallback>::value,
                      "a service's default object must implement the service");
        static Fallback fallback;
        return fallback;
    }
};

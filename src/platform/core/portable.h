#pragma once
// The few C++20 library pieces that an older standard library (the WebAssembly
// toolchain's libc++ 13) lacks, under one name that builds on both. Each falls back to
// plain code with the same result; where the full library has the piece, it is used.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif
#if defined(__cpp_lib_memory_resource)
#include <memory_resource>
#endif
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#include <charconv>
#endif

namespace sf::portable {

#if __has_include(<coroutine>)
template <class Promise = void>
using coroutine_handle = std::coroutine_handle<Promise>;
using suspend_always = std::suspend_always;
#else
template <class Promise = void>
using coroutine_handle = std::experimental::coroutine_handle<Promise>;
using suspend_always = std::experimental::suspend_always;
#endif

// std::bit_cast for trivially copyable types of one size.
template <class To, class From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
#endif
}

// An array whose elements start uninitialised (they are written before they are read).
template <class T>
std::unique_ptr<T[]> MakeUninitialisedArray(size_t n) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<T[]>(n);
#else
    return std::unique_ptr<T[]>(new T[n]);
#endif
}

namespace detail {
// ShortestFixed without to_chars: the fewest decimals that read back exactly. The same
// text as to_chars' shortest form, except for integers beyond 2^53, which it writes
// out in full where to_chars ends them in zeros.
inline std::string ShortestFixedByPrintf(double v) {
    char text[400];
    for (int decimals = 0; decimals <= 340; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, v);
        if (std::strtod(text, nullptr) == v) break;
    }
    return text;
}
}  // namespace detail

// The shortest fixed-point decimal that reads back as `v`: 10 is "10", never "1e+01".
inline std::string ShortestFixed(double v) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed).ptr;
    return std::string(text, end);
#else
    return detail::ShortestFixedByPrintf(v);
#endif
}

// A hash map whose nodes are recycled from a pool of its own where the library has one
// (maps whose entries come and go all the time); a plain map elsewhere.
template <class Key, class Value, class Hash>
struct PooledHashMap {
#if defined(__cpp_lib_memory_resource)
    std::pmr::unsynchronized_pool_resource nodes;
    std::pmr::unordered_map<Key, Value, Hash> map{&nodes};
#else
    std::unordered_map<Key, Value, Hash> map;
#endif
};

}  // namespace sf::portable

#pragma once
// CTypedPtrMap<BASE_CLASS, KEY, VALUE>: one of the ready-made pointer maps (BASE_CLASS,
// e.g. CMapStringToPtr or CMapPtrToPtr) with typed keys and values, so that callers need
// no casts. KEY and VALUE must have the sizes of the base map's key and value types.

#include "CNamedMaps.h"

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS
{
    using BaseKey = typename BASE_CLASS::BASE_KEY;
    using BaseArgKey = typename BASE_CLASS::BASE_ARG_KEY;
    using BaseValue = typename BASE_CLASS::BASE_VALUE;
    static_assert(sizeof(KEY) == sizeof(BaseKey), "key sizes must match");
    static_assert(sizeof(VALUE) == sizeof(BaseValue), "value sizes must match");

public:
    explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    BOOL Lookup(BaseArgKey key, VALUE& rValue) const
    {
        return BASE_CLASS::Lookup(key, reinterpret_cast<BaseValue&>(rValue));
    }
    VALUE& operator[](BaseArgKey key) { return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key)); }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const
    {
        BASE_CLASS::GetNextAssoc(rPosition, reinterpret_cast<BaseKey&>(rKey), reinterpret_cast<BaseValue&>(rValue));
    }
};

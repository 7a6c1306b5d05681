#pragma once
// CTypedPtrArray<BASE_CLASS, TYPE>: a CPtrArray or CObArray (BASE_CLASS) whose elements
// are of pointer type TYPE, so that callers need no casts. It holds pointers only and
// never deletes what they point to.

#include "CNamedArrays.h"

#include <type_traits>
#include <utility>

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS
{
    using BaseElement = typename std::remove_reference<decltype(std::declval<BASE_CLASS&>().GetAt(0))>::type;

public:
    TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
    TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1)
    {
        BASE_CLASS::InsertAt(nIndex, newElement, nCount);
    }
    void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }

    TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

private:
    static_assert(std::is_pointer<TYPE>::value, "CTypedPtrArray holds pointers");
    static_assert(sizeof(TYPE) == sizeof(BaseElement), "element sizes must match");
};

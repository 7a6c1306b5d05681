/*
 * Answers run-time type questions by walking a chain of static class descriptors. The virtual
 * GetRuntimeClass supplies the starting descriptor, IsDerivedFrom follows base pointers from it,
 * and both down-casts rest on IsKindOf.
 */
#include "CObject.h"

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

CObject* CRuntimeClass::CreateObject() const
{
    if (m_pfnCreateObject == nullptr)
        return nullptr;
    return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    ASSERT(pBaseClass != nullptr);
    for (const CRuntimeClass* pClass = this; pClass != nullptr; pClass = pClass->m_pBaseClass)
    {
        // Classes match by descriptor address, not by name, so each class must have exactly one
        // descriptor.
        if (pClass == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    ASSERT(pClass != nullptr);
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::AssertValid() const
{
    // The root class has no state to check.
}

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    // Null is tested first because IsKindOf needs an object to call GetRuntimeClass on.
    if (pObject != nullptr && pObject->IsKindOf(pClass))
        return pObject;
    return nullptr;
}

CObject* AfxStaticDownCast([[maybe_unused]] CRuntimeClass* pClass, CObject* pObject)
{
    ASSERT(pObject == nullptr || pObject->IsKindOf(pClass));
    return pObject;
}

#pragma once
// ComKit: what an in-process COM server of this tree is built from.
//
//   ComObjectBase.h    IUnknown (reference count, QueryInterface over a table of IIDs)
//   ComDispatchImpl.h  IDispatch of a dual interface, from the server's type library
//   ComClassFactory.h  the class factory of one class (IClassFactory, LockServer)
//   ComServerModule.h  the DLL's exports: classes, object and lock counts, registration
//   ComRegistration.h  the HKEY_CLASSES_ROOT keys of a class and of a type library
//
// A server DLL (see Framework/ComKit/ComKitServer.cmake for the build side):
//   - describes its interfaces and classes in an .idl file with a library block, built
//     with ostr_add_typelib(target file.idl): the header <file>_h.h, the GUIDs in
//     <file>_i.c, and the type library embedded as resource TYPELIB 1, which
//     RegisterServer registers;
//   - implements each class on ComObjectBase and lists them in a ComClassEntry table;
//   - forwards DllMain and its four exports to ComGetModule() (see ComServerModule.h);
//   - exports those four functions through a .def file, and is made a server DLL with
//     ostr_com_server(target) (undecorated exports on x86, links ComKit).

#include "ComClassFactory.h"
#include "ComDispatchImpl.h"
#include "ComObjectBase.h"
#include "ComRegistration.h"
#include "ComServerExports.h"
#include "ComServerModule.h"

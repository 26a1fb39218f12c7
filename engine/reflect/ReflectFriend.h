// What a class header needs so that its registration may read non-public members: the
// builder's name and the friend line. The builder itself (ClassBuilder.h, through
// Reflect.h) is included by the .cpp that registers the class, so headers stay light.
#pragma once

namespace Engine {

template<class T>
class ClassBuilder;

}  // namespace Engine

// Inside a class whose non-public members are registered.
#define TAMARISK_REFLECT_FRIEND(Class) friend void TamariskReflect(::Engine::ClassBuilder<Class>& type)

// Member-function handler types bound to timers, menu items and call-back actions.
#pragma once

namespace eng {

class Ref;
class Node;

using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_MenuHandler = void (Ref::*)(Ref*);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);

}  // namespace eng

#define schedule_selector(_SELECTOR) static_cast<eng::SEL_SCHEDULE>(&_SELECTOR)
#define menu_selector(_SELECTOR) static_cast<eng::SEL_MenuHandler>(&_SELECTOR)
#define callfunc_selector(_SELECTOR) static_cast<eng::SEL_CallFunc>(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) static_cast<eng::SEL_CallFuncN>(&_SELECTOR)

#include "toolkit/Classes.h"

#include "toolkit/Buttons.h"
#include "toolkit/Edit.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "toolkit/StatusBar.h"
#include "toolkit/SysUtils.h"

#include <string>
#include <unordered_map>

namespace {

template <class T>
TCreatableClass Creatable() {
    return {&T::StaticClass(), [](TComponent* owner) -> TComponent* { return new T(owner); }};
}

}  // namespace

const TCreatableClass* FindCreatableClass(std::string_view className) {
    // An explicit list, not classes that register themselves from a static
    // object in their own file: the linker leaves out of a static library every
    // object file that nothing refers to, and a class registered only there
    // would be missing from the program.
    static const TCreatableClass classes[] = {
        Creatable<TLabel>(),
        Creatable<TEdit>(),
        Creatable<TButton>(),
        Creatable<TMemo>(),
        Creatable<TRichEdit>(),
        Creatable<TListBox>(),
        Creatable<TComboBox>(),
        Creatable<TGroupBox>(),
        Creatable<TRadioButton>(),
        Creatable<TSpeedButton>(),
        Creatable<TStatusBar>(),
    };
    static const auto byName = [] {
        std::unordered_map<std::string, const TCreatableClass*> map;
        for (const TCreatableClass& c : classes) map[UpperCase(c.Class->ClassName())] = &c;
        return map;
    }();
    auto it = byName.find(UpperCase(className));
    return it == byName.end() ? nullptr : it->second;
}

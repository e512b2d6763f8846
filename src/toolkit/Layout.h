#pragma once
// Window layouts: a readable text of our own, one block per component with
// its class, name and properties, placed controls nested inside their parent.
//
//   TForm3 Form3 {
//       Caption = "Form3"
//       Font.Style = []
//       TButton Button1 {
//           Left = 240
//           OnClick = Button1Click
//       }
//   }
//
// Values: integers, "texts" (UTF-8, kept as Big5), identifiers, [set members],
// ("a list", "of texts") and file "picture.bmp" for a picture in the resources.

#include "toolkit/Form.h"
#include "record/Value.h"

#include <string>
#include <string_view>

// Parses a layout; EReadError naming the line when the text is not one.
TComponentRecord ParseLayout(std::string_view text, const std::string& source);

// The text of a layout in the program's resources.
std::string LayoutText(const std::string& resource);

// Builds a form from its parsed layout: the form's own properties, then each
// component created by class name, owned by the form and parented as nested.
void ReadFormLayout(TForm& form, const std::string& layoutText, std::initializer_list<TMemberBinding> members,
                    std::initializer_list<THandlerBinding> handlers, const std::string& source = "layout");

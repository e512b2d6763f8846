/*
 * Builds the sample window from the layout named "Unit3", handing over its four members by name.
 */
#include "app/Unit3.h"

TForm3* Form3 = nullptr;

TOOLKIT_CLASS_INFO(TForm3, TForm)

TForm3::TForm3(TComponent* Owner) : TForm(Owner) {
    ReadLayout("Unit3",
               {Member("Memo1", Memo1), Member("Label1", Label1), Member("Button1", Button1),
                Member("ListBox1", ListBox1)},
               {});
}

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/Fixtures.h"
#include "toolkit/Application.h"

class StartupTest : public ProgramTest {};

TEST_F(StartupTest, ApplicationComponentsAreHintWindowThenTheThreeForms) {
    ASSERT_EQ(Application->ComponentCount(), 4);
    EXPECT_EQ(Application->Components(0)->Name(), "");
    EXPECT_EQ(Application->Components(1)->Name(), "Form1");
    EXPECT_EQ(Application->Components(2)->Name(), "ComponentChangeForm");
    EXPECT_EQ(Application->Components(3)->Name(), "Form3");
}

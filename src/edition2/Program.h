#pragma once

#include "Form1.h"
#include "Form2.h"

namespace edition2 {

// ZorviksTegulon's two windows. Form2 is made with the program but loads only when first shown.
struct Program {
    explicit Program(tk::Application& app) : form1(app, form2), form2(app, form1) {}
    Form1 form1;
    Form2 form2;
};

}  // namespace edition2

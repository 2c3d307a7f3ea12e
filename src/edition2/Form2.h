#pragma once

#include "toolkit/Application.h"
#include "toolkit/Form.h"

namespace edition2 {

class Form1;

// The game-over window: the final score and level, and END.
class Form2 {
public:
    Form2(tk::Application& app, const Form1& form1);

    tk::Form form;
    tk::Label& Label1;
    tk::Label& label2;
    tk::Label& Kills;
    tk::Label& Label3;
    tk::Label& Label4;
    tk::CommandButton& EXIT;

private:
    void Form_Load();
    void EXIT_Click();

    const Form1& form1_;
};

}  // namespace edition2

#pragma once

#include "quiz/form1.h"

#include <functional>
#include <memory>

class Tconf;
class TForm3;

// The program's three windows, created once in start-up order and kept until
// the program ends.
class KervistestApp {
public:
    // Creates the entry window (shown), the test window and the generator
    // window (both hidden). `terminate` ends the event loop.
    KervistestApp(Form1Setup setup, std::function<void()> terminate);
    ~KervistestApp();

    Tconf& conf() { return *conf_; }
    TForm1& Form1() { return *Form1_; }
    TForm3& Form3() { return *Form3_; }

private:
    std::unique_ptr<Tconf> conf_;
    std::unique_ptr<TForm1> Form1_;
    std::unique_ptr<TForm3> Form3_;
};

// The user's decimal separator as a Windows-1251 character; "," where the
// locale's separator has no single-byte form.
char userDecimalSeparator();

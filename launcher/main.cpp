#include "Application.h"
#include "Form1.h"

int main(int argc, char *argv[])
{
    platform::Application application(argc, argv);
    Form1 form;
    platform::showCentred(form);
    return application.exec();
}

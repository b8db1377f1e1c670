// slidecaster: the desktop application.
#include "app/Application.h"

int main(int argc, char** argv)
{
    return slidecaster::RunApplication(argc, argv);
}

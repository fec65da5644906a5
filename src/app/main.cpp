/*
 * Creates the application object, then runs SpustKalendo with the executable's folder.
 */
#include "app/Program.h"

#include "toolkit/widgets/WidgetDialogs.h"

int main(int argc, char** argv) {
    tk::Application app(argc, argv);
    return SpustKalendo();
}

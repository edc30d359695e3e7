#include "platform/app/Application.h"

int main(int argc, char** argv) {
    curbside::GameHooks hooks;
    return curbside::runApplication(argc, argv, hooks);
}

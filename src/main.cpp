#include "content/Scenes.h"
#include "platform/app/Application.h"

int main(int argc, char** argv) {
    curbside::GameHooks hooks;
    hooks.registerScenes = curbside::content::registerScenes;
    hooks.startScene = curbside::content::startScene;
    return curbside::runApplication(argc, argv, hooks);
}

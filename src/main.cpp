#include "platform/app/Application.h"

int main(int argc, char** argv) { return curbside::runApplication(argc, argv); }

#pragma once

// Registers every QML type of the program, once, before the QML loads.
void registerQmlTypes();

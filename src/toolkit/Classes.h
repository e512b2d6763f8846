#pragma once
// The control classes that layouts may name.

void RegisterControlClasses();

// Real-time function modules: externals loaded by name at start-up that
// formulas and scripts may call by function name.
#ifndef VORLA_FORMULA_RT_MODULES_H
#define VORLA_FORMULA_RT_MODULES_H

// Asks the listed modules, in list order, for the lexer's current name (a
// function name the opcode table lacks) and turns the lexer's token into a
// call of the first module that knows it. The number of functions
// registered; 0 when no module knows the name (the token is untouched).
int rt_lookup_function();

#endif

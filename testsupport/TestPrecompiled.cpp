// The program that compiles TestPrecompiled.h with the flags every test program has (a program's
// position-independent code and the definitions of GoogleTest and Qt's core), so that each test
// can reuse it. It is built, never run.
int main()
{
    return 0;
}

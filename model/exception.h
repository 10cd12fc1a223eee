#pragma once
// The error object of loading and set-up. Thrown as a pointer:
//     throw new Exception("can not open float array file");
// The text is not copied: every message is a string literal of the program.
class Exception
{
public:
    explicit Exception(const char* message) : m_message(message) {}

    const char* getMessage() const { return m_message; }

    const char* m_message;
};

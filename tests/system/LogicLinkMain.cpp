// Links every object of every logic library, without Qt Widgets: a logic
// object that needs a widget leaves an undefined symbol and fails the link.
int main() {
    return 0;
}

int a;

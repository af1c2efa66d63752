var a = [1, 2]; a[2] = a; var b = a.concat([a]);
b.join(); a.sort(); "" + a;

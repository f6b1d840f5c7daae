// placeholder until the shell constants land

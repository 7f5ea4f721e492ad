#!/usr/bin/perl
# Validates a GEDCOM file with Debian's Gedcom module (libgedcom-perl)
# against the 5.5.1 grammar: its structure, and that every family link
# that names a record is written on both sides. The module warns on
# standard error for each fault; this script fails when it said anything.
# Usage: validate.pl FILE
use strict;
use warnings;
use Gedcom;

my $file = shift or die "usage: validate.pl FILE\n";
my @faults;
local $SIG{__WARN__} = sub { push @faults, @_ };
my $ged = Gedcom->new(gedcom_file => $file, grammar_version => "5.5.1", read_only => 1);
my $ok = $ged->validate;
print STDERR @faults;
my $persons = () = $ged->individuals;
my $families = () = $ged->families;
print "$persons persons, $families families\n";
exit($ok && !@faults ? 0 : 1);
